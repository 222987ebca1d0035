# Static checks of the rendered script, with and without descriptions: it
# parses without errors and holds what a user's session gets from it. The
# branches for PowerShell older than 7.2 cannot run on a newer pwsh, so the
# choice of the empty-argument form is evaluated from the rendered text for
# each version and argument-passing setting.
param(
    [Parameter(Mandatory)][string]$Vo
)

. (Join-Path $PSScriptRoot 'common.ps1')

foreach ($variant in @(@{ Args = @(); Request = '__complete' }, @{ Args = @('--no-descriptions'); Request = '__completeNoDesc' })) {
    $label = "vo completion powershell $($variant.Args)".TrimEnd()
    Test-Case $label {
        $text = (& $Vo completion powershell @($variant.Args)) -join "`n"
        Assert-True "$label exits with status 0" ($LASTEXITCODE -eq 0) "status $LASTEXITCODE"
        $tokens = $null
        $errors = $null
        $script = [System.Management.Automation.Language.Parser]::ParseInput($text, [ref]$tokens, [ref]$errors)
        Assert-Lines "$label parses without errors" @() @($errors | ForEach-Object { "line $($_.Extent.StartLineNumber): $($_.Message)" })

        $functions = @($script.FindAll({ $args[0] -is [System.Management.Automation.Language.FunctionDefinitionAst] }, $false) |
                ForEach-Object { "$(if ($_.IsFilter) { 'filter' } else { 'function' }) $($_.Name)" })
        Assert-Lines "$label defines the debug function and the escaping filter" @('function __vo_debug', 'filter __vo_escapeStringWithSpecialChars') $functions

        $statements = $script.EndBlock.Statements
        $block = $statements | Where-Object { $_ -is [System.Management.Automation.Language.AssignmentStatementAst] }
        Assert-True "$label assigns the completer to a [scriptblock] variable" `
            ($null -ne $block -and $block.Left -is [System.Management.Automation.Language.ConvertExpressionAst] -and
                $block.Left.Type.TypeName.Name -eq 'scriptblock' -and $block.Left.Child.VariablePath.UserPath -ceq '__voCompleterBlock') `
            "assignment: $($block.Left)"
        Assert-Lines "$label registers the completer last" @('Register-ArgumentCompleter -CommandName ''vo'' -ScriptBlock ${__voCompleterBlock}') @($statements[-1].Extent.Text)

        $requests = @($tokens | Where-Object { $_.Kind -eq 'StringExpandable' -and $_.Text -like '*$Program *' } | ForEach-Object Text)
        Assert-Lines "$label requests completions with $($variant.Request)" @("`"`$Program $($variant.Request) `$Arguments`"") $requests
    }
}

# The empty-argument choice, taken from the rendered script and run with the
# version, the experimental feature and the preference variable supplied.
Test-Case 'empty-argument form by version' {
    $text = (& $Vo completion powershell) -join "`n"
    $tokens = $null
    $errors = $null
    $script = [System.Management.Automation.Language.Parser]::ParseInput($text, [ref]$tokens, [ref]$errors)
    $choice = @($script.FindAll({
                $args[0] -is [System.Management.Automation.Language.IfStatementAst] -and
                $args[0].Clauses[0].Item1.Extent.Text -like '*PSNativeCommandArgumentPassing*' }, $true))
    Assert-True 'one statement chooses the empty-argument form' ($choice.Count -eq 1) "found $($choice.Count)"
    $code = $choice[0].Extent.Text.
        Replace('$PSVersionTable.PSVersion', '$FakeVersion').
        Replace('[ExperimentalFeature]::IsEnabled("PSNativeCommandArgumentPassing")', '$FakeFeature').
        Replace('$PSNativeCommandArgumentPassing', '$FakePassing')
    Assert-True 'the choice reads only the version, the feature and the preference' `
        ($code -notmatch 'PSVersionTable|ExperimentalFeature|PSNativeCommandArgumentPassing') $code
    $evaluate = [scriptblock]::Create("param(`$FakeVersion, `$FakeFeature, `$FakePassing)`n`$RequestComp = 'vo __complete x'`n$code`n`$RequestComp")

    $legacy = 'vo __complete x `"`"'
    $standard = 'vo __complete x ""'
    $cases = @(
        @{ Version = '5.1.0'; Feature = $false; Passing = $null; Expected = $legacy }
        @{ Version = '7.1.3'; Feature = $false; Passing = 'Standard'; Expected = $legacy }
        @{ Version = '7.2.0'; Feature = $false; Passing = $null; Expected = $legacy }
        @{ Version = '7.2.9'; Feature = $true; Passing = 'Standard'; Expected = $standard }
        @{ Version = '7.2.9'; Feature = $true; Passing = 'Legacy'; Expected = $legacy }
        @{ Version = '7.3.0'; Feature = $false; Passing = 'Standard'; Expected = $standard }
        @{ Version = '7.3.0'; Feature = $false; Passing = 'Legacy'; Expected = $legacy }
        @{ Version = '7.6.9'; Feature = $false; Passing = 'Windows'; Expected = $standard }
        # compared as versions, not as texts
        @{ Version = '7.10.0'; Feature = $false; Passing = 'Standard'; Expected = $standard }
    )
    foreach ($case in $cases) {
        $got = & $evaluate ([semver]$case.Version) $case.Feature $case.Passing
        Assert-Lines "version $($case.Version), feature $($case.Feature), passing '$($case.Passing)'" @($case.Expected) @($got)
    }
}

Complete-Tests 'powershell script static checks'
