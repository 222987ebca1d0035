# Completion of vo's own command tree, with the script loaded as a user loads
# it, in each Tab mode; then the same with the script made by
# --no-descriptions.
# It stays on vo's tree because it quotes vo's own answers; nimbus.ps1 drives a tree with children.
param(
    [Parameter(Mandatory)][string]$Vo
)

. (Join-Path $PSScriptRoot 'common.ps1')

$work = Join-Path ([System.IO.Path]::GetTempPath()) ("vo-pwsh-real-" + [guid]::NewGuid())
New-Item -ItemType Directory -Path $work | Out-Null
New-Item -ItemType File -Path (Join-Path $work 'alpha.txt') | Out-Null
Set-Location -LiteralPath $work
Import-Module PSReadLine
Use-BuiltProgram $Vo

function Get-Description([string]$Shell) { "Generate the autocompletion script for $Shell" }
function Format-Column([string]$Value, [int]$Width, [string]$Description) {
    $text = $Value.PadRight($Width) + "  ($Description)"
    "[$Value][$text]ParameterValue[$Description]"
}
$shells = 'bash', 'fish', 'powershell', 'zsh'

vo completion powershell | Out-String | Invoke-Expression

$cases = @(
    @{ Mode = 'Complete'; Line = 'vo completion '
        Expected = $shells | ForEach-Object { Format-Column $_ 10 (Get-Description $_) } }
    @{ Mode = 'Complete'; Line = 'vo completion p'
        Expected = @("[powershell ][powershell]ParameterValue[$(Get-Description powershell)]") }
    @{ Mode = 'Complete'; Line = 'vo completion bash -'
        Expected = @(
            (Format-Column '--help' 17 'help for bash')
            (Format-Column '--no-descriptions' 17 'disable completion descriptions')
            (Format-Column '-h' 17 'help for bash')) }
    @{ Mode = 'MenuComplete'; Line = 'vo completion '
        Expected = $shells | ForEach-Object { "[$_ ][$_]ParameterValue[$(Get-Description $_)]" } }
    @{ Mode = 'MenuComplete'; Line = 'vo completion bash -'
        Expected = @(
            '[--help ][--help]ParameterValue[help for bash]'
            '[--no-descriptions ][--no-descriptions]ParameterValue[disable completion descriptions]'
            '[-h ][-h]ParameterValue[help for bash]') }
    @{ Mode = 'MenuComplete'; Line = 'vo completion bash --no-descriptions -'
        Expected = @('[--help ][--help]ParameterValue[help for bash]', '[-h ][-h]ParameterValue[help for bash]') }
    @{ Mode = 'TabCompleteNext'; Line = 'vo completion '
        Expected = $shells | ForEach-Object { "[$_][$_]ParameterValue[$(Get-Description $_)]" } }
    @{ Mode = ''; Line = 'vo completion z'
        Expected = @("[zsh][zsh]ParameterValue[$(Get-Description zsh)]") }
    # the root answers with no candidate and no NoFileComp: paths
    @{ Mode = 'MenuComplete'; Line = 'vo '
        Expected = @("[./alpha.txt][alpha.txt]ProviderItem[$(Join-Path $work 'alpha.txt')]") }
)
foreach ($case in $cases) {
    $name = "mode '$($case.Mode)': '$($case.Line)'"
    Test-Case $name {
        Set-TabMode $case.Mode
        Assert-Lines $name $case.Expected (Get-Completions $case.Line)
    }
}

Test-Case 'no shell matches: no paths either' {
    Set-TabMode 'MenuComplete'
    $outcome = try { Get-Completions 'vo completion x' } catch { , @("error: " + $_.Exception.Message) }
    Assert-True "'vo completion x' offers no paths" `
        ($outcome.Count -eq 0 -or ($outcome.Count -eq 1 -and $outcome[0] -like 'error:*completionText*')) ($outcome -join "`n")
}

vo completion powershell --no-descriptions | Out-String | Invoke-Expression

$plainCases = @(
    @{ Mode = 'Complete'; Line = 'vo completion '
        Expected = $shells | ForEach-Object { $text = $_.PadRight(10); "[$_][$text]ParameterValue[ ]" } }
    @{ Mode = 'Complete'; Line = 'vo completion p'
        Expected = @('[powershell ][powershell]ParameterValue[ ]') }
    @{ Mode = 'MenuComplete'; Line = 'vo completion bash --n'
        Expected = @('[--no-descriptions ][--no-descriptions]ParameterValue[ ]') }
    @{ Mode = 'TabCompleteNext'; Line = 'vo completion f'
        Expected = @('[fish][fish]ParameterValue[ ]') }
)
foreach ($case in $plainCases) {
    $name = "--no-descriptions, mode '$($case.Mode)': '$($case.Line)'"
    Test-Case $name {
        Set-TabMode $case.Mode
        Assert-Lines $name $case.Expected (Get-Completions $case.Line)
    }
}

Set-Location -LiteralPath ([System.IO.Path]::GetTempPath())
Remove-Item -LiteralPath $work -Recurse -Force
Complete-Tests 'powershell completion of the real command tree'
